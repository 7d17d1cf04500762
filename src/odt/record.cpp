/*
 * Stores template values under dotted names and turns them into the mustache engine's data tree.
 * Each Set overload keeps its value as text, yes/no, amount, text list or record list, and
 * replaces any earlier value of the same name. ToData folds the dotted names into nested objects
 * through Node and Locate, adds the derived "Has…" and "…AboveZero" flags, and turns each record
 * of a list into data through its own ToData. SetUser fills the "User." names from a profile.
 */
#include "odt/record.h"

#include <functional>

namespace odt {

using kainjow::mustache::data;

void Record::Set(const std::string& name, std::string text) { values_[name] = std::move(text); }
void Record::Set(const std::string& name, bool flag) { values_[name] = flag; }
// Stored as decimal text, so 0 becomes "0". That is a non-empty text, so it opens a conditional
// part.
void Record::Set(const std::string& name, std::int64_t whole) { values_[name] = std::to_string(whole); }
void Record::Set(const std::string& name, const core::Numeric& value) { values_[name] = Amount{value.String(), value.Value}; }
void Record::Set(const std::string& name, std::vector<std::string> lines) { values_[name] = std::move(lines); }
void Record::Set(const std::string& name, std::vector<Record> items) { values_[name] = std::move(items); }

namespace {

// Dotted names folded into a tree before they go to the engine.
struct Node {
  std::optional<data> value;
  std::map<std::string, Node> children;
};

// Each dot-separated part selects a child, which is created on first use: "User.FullName" walks
// root, then "User", then "FullName". An empty part, as in "a..b", makes a child with an empty
// key.
Node& Locate(Node& root, const std::string& name) {
  Node* node = &root;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    node = &node->children[name.substr(start, dot == std::string::npos ? std::string::npos : dot - start)];
    if (dot == std::string::npos) return *node;
    start = dot + 1;
  }
}

// "Event.Attachments" -> "Event.HasAttachments"
std::string HasName(const std::string& name) {
  auto dot = name.rfind('.');
  if (dot == std::string::npos) return "Has" + name;
  return name.substr(0, dot + 1) + "Has" + name.substr(dot + 1);
}

data Convert(const Node& node) {
  // A node that also has children becomes an object. A value set under a name that is a prefix of
  // other names is therefore not printed.
  if (node.value && node.children.empty()) return *node.value;
  data object{data::type::object};
  for (const auto& [key, child] : node.children) object.set(key, Convert(child));
  return object;
}

}  // namespace

kainjow::mustache::data Record::ToData() const {
  Node root;
  // Names the caller set win over the derived "Has…" and "…AboveZero" answers.
  std::vector<std::pair<std::string, bool>> derived;
  auto put = [&](const std::string& name, data value) { Locate(root, name).value = std::move(value); };
  for (const auto& [name, value] : values_) {
    if (auto* text = std::get_if<std::string>(&value)) {
      // An empty text is "no" to the engine: it prints nothing either way, and a part on it stays closed.
      put(name, text->empty() ? data(false) : data(*text));
    } else if (auto* flag = std::get_if<bool>(&value)) {
      put(name, data(*flag));
    } else if (auto* amount = std::get_if<Amount>(&value)) {
      put(name, data(amount->text));
      // Only the amount's number decides the flag: 12.50 gives yes, while 0 or a negative amount
      // gives no.
      derived.emplace_back(name + "AboveZero", amount->value > 0.0);
    } else if (auto* lines = std::get_if<std::vector<std::string>>(&value)) {
      data list{data::type::list};
      for (const auto& line : *lines) list.push_back(data(line));
      put(name, std::move(list));
      derived.emplace_back(HasName(name), !lines->empty());
    } else {
      const auto& items = std::get<std::vector<Record>>(value);
      data list{data::type::list};
      for (const auto& item : items) list.push_back(item.ToData());
      put(name, std::move(list));
      derived.emplace_back(HasName(name), !items.empty());
    }
  }
  // For "Event.Attachments" set to an empty list, this adds "Event.HasAttachments" as no, unless
  // that node already holds a value.
  for (const auto& [name, flag] : derived) {
    Node& node = Locate(root, name);
    if (!node.value) node.value = data(flag);
  }
  return Convert(root);
}

// Each field is stored under "User." plus its name. Empty profile texts therefore close the
// conditional parts built on them.
void SetUser(Record& record, const core::UserData& user) {
  const std::string p = "User.";
  record.Set(p + "FirstName", user.FirstName);
  record.Set(p + "LastName", user.LastName);
  record.Set(p + "FullName", user.FullName());
  record.Set(p + "AccountHolderName", user.AccountHolderName());
  record.Set(p + "FullAddress", user.FullAddress());
  record.Set(p + "FullSchool", user.FullSchool());
  record.Set(p + "DateAndPlace", user.DateAndPlace());
  record.Set(p + "BirthDate", user.BirthDate.String());
  record.Set(p + "IBAN", user.IBAN.String());
  record.Set(p + "TaxNumber", user.TaxNumber);
  record.Set(p + "VAT", user.VAT);
}

}  // namespace odt

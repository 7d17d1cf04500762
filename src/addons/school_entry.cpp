#include "addons/school_entry.h"

#include "core/numeric.h"
#include "screens/widgets/widgets.h"

namespace addons {

std::string schoolItemText(const CompletionRow& row) {
  if (row.size() > 2) return core::Sprintf("%s (%s)", row[0].c_str(), row[2].c_str());
  if (!row.empty()) return row[0];
  return {};
}

CompletionEntry* schoolEntry(screens::BoundText name, screens::BoundText zipcode, screens::BoundText city,
                             SchoolSearch search) {
  if (!search) search = [](const std::string& text) { return kurvato::GetSchool(text); };
  auto* entry = NewCompletionEntry({name, zipcode, city});
  entry->setObjectName("schoolEntry");
  entry->setPlaceholderText("Name der Schule");
  entry->ItemText = schoolItemText;
  // Set before the handler is attached: showing the form starts no search.
  entry->setText(QString::fromStdString(name->Get()));

  // An escape or a zero-width space pasted into the name would reach the documents.
  QObject::connect(entry, &QLineEdit::textEdited, entry, [entry] { screens::cleanEntryText(entry); });
  // The entry's own text: the cleaning may have changed it since the signal was sent.
  QObject::connect(entry, &QLineEdit::textChanged, entry, [entry, name, search] {
    std::string text = entry->text().toStdString();
    name->Set(text);
    if (text.size() <= 2) {
      entry->HideCompletion();
      return;
    }
    // Deliberately synchronous: the school list must match the text the user sees.
    auto schools = search(text);
    if (!schools || schools->empty()) {
      entry->HideCompletion();
      return;
    }
    CompletionRows rows;
    rows.reserve(schools->size());
    for (const auto& s : *schools) rows.push_back({s.Name, s.Zipcode, s.City});
    entry->Options = std::move(rows);
    entry->Refresh();
    entry->ShowCompletion();
  });
  return entry;
}

}  // namespace addons

#pragma once
// The school-name field of the forms: completes name, postcode and town from the school
// database while the user types.
#include <functional>
#include <string>
#include <vector>

#include "addons/completion_entry.h"
#include "core/error.h"
#include "kurvato/kurvato.h"

namespace addons {

using SchoolSearch =
    std::function<core::Result<std::vector<kurvato::SchoolDatabaseEntry>>(const std::string& name)>;

// The entry (named "schoolEntry", placeholder "Name der Schule") over the three values. Every
// change writes the text into name; a text longer than 2 bytes asks the school database at
// once, on the UI thread, and shows the schools found. The default search is
// kurvato::GetSchool.
CompletionEntry* schoolEntry(screens::BoundText name, screens::BoundText zipcode, screens::BoundText city,
                             SchoolSearch search = {});

// How a school row reads in the list: "Name (Ort)".
std::string schoolItemText(const CompletionRow& row);

}  // namespace addons

namespace screens {
using addons::schoolEntry;
}  // namespace screens

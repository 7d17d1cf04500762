#pragma once
// Hand-built records of the four claim kinds, filled the way the claim records will fill them.
// Free of the test framework, so the document benchmark can use them too.
#include "core/userdata.h"
#include "odt/record.h"

namespace odttest {

// The sample profile, liable to VAT.
core::UserData SampleUser();
odt::Record SpeakerRecord();
odt::Record TranslatorRecord();
odt::Record CoachingRecord();
odt::Record FurtherTrainingRecord();

}  // namespace odttest

#pragma once
// Filled render records as a save dialog would hand them over.
#include "pdf/documents.h"

namespace pdftest {

pdf::SpeakerPDFData SpeakerSample();
pdf::TranslatorPDFData TranslatorSample();
pdf::CoachingPDFData CoachingSample();
pdf::FurtherTrainingPDFData FurtherTrainingSample();

// A QR text shaped like a claim payload, with umlauts and a euro sign.
std::string SamplePayload();

}  // namespace pdftest

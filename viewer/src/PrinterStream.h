// The job-file conversion: a printer MMR container, record by record, into
// one multi-page TIFF file that the viewer then shows like any TIFF job.
#pragma once
#include <string>

class CRstInterface;

// Converts jobPath into outPath (an existing, empty file) with the plane
// settings of rst. The page's temporary files ("BLK", "RED", "COM") are made
// in workFolder and deleted, whether the page succeeds or not. On failure the
// answer is false and *why (when given) says what failed, in our words (Japanese).
bool ConvertPrinterStream(CRstInterface& rst, const char* jobPath, const char* outPath, const char* workFolder,
                          std::string* why);

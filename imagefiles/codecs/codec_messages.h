// The fixed English texts the program's own codecs report, passed to the user in the current language.
#pragma once

class ImageIOStatus;

inline constexpr const char* kFileTruncatedMessage = "File truncated";
inline constexpr const char* kUnknownImageTypeMessage = "Unknown image type";

// Reports the text, translated, through the status (dropped while it only probes); returns the code.
int ReportTranslated(const ImageIOStatus& status, int code, const char* text);

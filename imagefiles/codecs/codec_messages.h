// The fixed English texts the program's own readers and writers report, passed to the user in the current
// language (each is a key of the translation table).
#pragma once

class ImageIOStatus;

inline constexpr const char* kFileTruncatedMessage = "File truncated";
// "File truncated" as a warning (the image was finished without its end), said by whoever knows the file.
inline constexpr const char* kTruncatedFileMessage = "The file '%s' is truncated: part of the image is missing.";
inline constexpr const char* kUnknownErrorMessage = "Unknown error";
inline constexpr const char* kUnknownHeaderMessage = "Unknown header";
inline constexpr const char* kUnknownImageTypeMessage = "Unknown image type";
inline constexpr const char* kWriteErrorMessage = "File write error";
inline constexpr const char* kTooLargeMessage = "Image is too large for image format";
inline constexpr const char* kTooManyScansMessage = "Too many scans";
inline constexpr const char* kTooManyImagesMessage = "Too many images";
// A GIF file of no image, a zero size, a bad code size or a block of no known kind.
inline constexpr const char* kDamagedGifMessage = "The GIF data is damaged";
// A TIFF file whose directory holds far more tag values than any image file needs.
inline constexpr const char* kTooMuchTagDataMessage = "The file's tags hold more data than any image needs";
// A warning: the image opens without its EXIF data, whose entries would take far more than a file can carry.
inline constexpr const char* kExifTooLargeToReadMessage = "The EXIF data is too large and was left out";

// Reports the text, translated, through the status (dropped while it only probes); returns the code.
int ReportTranslated(const ImageIOStatus& status, int code, const char* text);

// Reports of the image-file layer: every report carries a code and a text; the text becomes the last image
// message and, by code, goes to a handler that the application installs.
//
// The last message and the handlers may be used from any thread (the save and preview jobs report from
// their own): each is guarded by a lock, and a handler is called outside it.
#pragma once

#include <functional>

#include "foundation/base/str.h"

enum ImageReportCode : int {
    kImageReportError = -2,  // passed to the error handler
    kImageReportWriteFailure = -1,  // no handler: the writer's row loop asks the write-failure handler
    kImageReportNote = 0,  // kept as the last message only
    kImageReportWarning = 1,  // passed to the warning handler
};

// Receives the text of an error or a warning.
using ImageMessageHandler = std::function<void(const char* text)>;
// Receives the text of a write failure and answers true when the row should be written again.
using ImageWriteFailureHandler = std::function<bool(const char* text)>;

// Keeps the text as the last message and passes it to the handler of its code; a null text does nothing.
// Returns the code.
int ReportImageMessage(int code, const char* text);
int ReportImageWarning(const char* text);
int ReportImageError(const char* text);
// The installed write-failure handler's answer; false when none is installed.
bool CallImageWriteFailureHandler(const char* text);
// A copy of the latest report's text.
Str GetLastImageMessage();

// Install (or, with an empty function, remove) a handler.
void SetImageErrorHandler(ImageMessageHandler handler);
// The warning handler's setter answers the handler it replaces, so that a caller can put it back.
ImageMessageHandler SetImageWarningHandler(ImageMessageHandler handler);
void SetImageWriteFailureHandler(ImageWriteFailureHandler handler);

// While one lives, the image-file layer's warnings (a damaged file that a reader finished as best it could,
// a writer that left something out) are logged as warnings, so that the user hears of them with the errors
// of the same action. The handler it replaces comes back when it goes.
#pragma once

#include "imagefiles/image_report.h"

class ImageWarningsToLog {
public:
    ImageWarningsToLog();
    ~ImageWarningsToLog();
    ImageWarningsToLog(const ImageWarningsToLog&) = delete;
    ImageWarningsToLog& operator=(const ImageWarningsToLog&) = delete;

private:
    ImageMessageHandler m_previous;
};

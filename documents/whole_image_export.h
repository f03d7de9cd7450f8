// An export of the picture itself, such as the temporary TIFF for print, holds the whole input, mirrored and
// turned as shown, at its own size, whatever the document's crop and size request.
#pragma once

#include <memory>

#include "documents/image_doc.h"

// A copy of the document, for a job, that asks for that; the document itself is left as it is.
std::unique_ptr<ImageDoc> CopyForWholeImage(ImageDoc& doc);

#include "imagefiles/metadata/metadata.h"

std::unique_ptr<qbMetadata> CloneMetadata(const qbMetadata* metadata) { return metadata ? metadata->Clone() : nullptr; }

/*
 * Copies metadata through its own virtual Clone, and gives null for null.
 */
#include "imagefiles/metadata/metadata.h"

std::unique_ptr<Metadata> CloneMetadata(const Metadata* metadata) { return metadata ? metadata->Clone() : nullptr; }

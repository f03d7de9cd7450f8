/*
 * Ignoring SIGXFSZ makes oversized writes fail with EFBIG instead.
 */
#include "foundation/base/file_size_limit.h"

#include <csignal>

void LetWritesPastTheFileSizeLimitFail() { std::signal(SIGXFSZ, SIG_IGN); }

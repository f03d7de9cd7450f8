// A write past the process's file-size limit (`ulimit -f`) would end the process with SIGXFSZ, before it could
// say why or remove its part file. With the signal ignored, the write fails with EFBIG instead, which a save
// tells and cleans up after as any failed write.
#pragma once

// Called once at a program's start, before it writes any file.
void LetWritesPastTheFileSizeLimitFail();

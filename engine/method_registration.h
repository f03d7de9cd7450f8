// The start-up registration of the program's resize methods.
#pragma once

// Registers the nine kernel methods, Nearest Neighbour to Lanczos, and then Corvane, which comes last and is
// the default method.
void RegisterResizeMethods();

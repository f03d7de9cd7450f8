#include "app/main_frame.h"

#include "app/core/product.h"

MainFrame::MainFrame() : wxFrame(nullptr, wxID_ANY, kProductName, wxDefaultPosition, wxSize(900, 650)) {}

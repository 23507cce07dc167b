// The pictures compiled into the program, looked up by their file-like names
// ("K-A.gif", "tilo-icon.ico"); an unknown name gives a null bitmap or icon.
// The drawings come from tools/gen_images.py, which writes the .xpm files here.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

// Every picture of the instrument's controls ("K-A.gif" ... "KB-B.jpg") and the
// 32 x 32 application picture "tilo-icon.ico" (which the About box shows).
// Names are matched exactly, case included.
wxBitmap GetBitmapResource(const wxString& name);

// "tilo-icon.ico": the 32 x 32 application icon; wxNullIcon for any other name.
wxIcon GetIconResource(const wxString& name);

// The names GetBitmapResource knows, in table order (for previews and checks).
wxArrayString EmbeddedImageNames();

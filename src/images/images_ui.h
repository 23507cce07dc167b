// The pictures compiled into the program, looked up by their file-like names
// ("K-A.gif", "tilo-icon.ico"); an unknown name gives a null bitmap or icon.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

wxBitmap GetBitmapResource(const wxString& name);
wxIcon GetIconResource(const wxString& name);

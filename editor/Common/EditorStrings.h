// Conversions between the engine's 8-bit strings (UTF-8) and the toolkit's strings.
//
// Paths and texts of the level model may hold bytes that are no UTF-8 (a file name from another
// system, a text typed in another encoding). They are shown with each such byte as a private-use
// character and come back as the same byte, so a name that is only displayed and written back
// keeps its exact bytes.
#pragma once

#include <wx/string.h>

#include <string>

wxString ToWx(const std::string& text);
std::string FromWx(const wxString& text);

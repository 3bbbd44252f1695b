/*
 * Converts between UTF-8 std::string and wxString through one shared converter that maps invalid
 * bytes to private-use characters and back.
 */
#include "EditorStrings.h"

#include <wx/strconv.h>

namespace {

const wxMBConvUTF8& LosslessUtf8()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

} // namespace

wxString ToWx(const std::string& text)
{
    // The size is passed, so embedded NUL bytes survive.
    return wxString(text.data(), LosslessUtf8(), text.size());
}

std::string FromWx(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.mb_str(LosslessUtf8());
    return std::string(bytes.data(), bytes.length());
}

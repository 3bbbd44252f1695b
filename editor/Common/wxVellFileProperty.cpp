#include "wxVellFileProperty.h"

#include "DesktopServices.h"
#include "EditorStrings.h"
#include "EditorUtils.h"

#include <wx/filename.h>
#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxVellFileProperty, wxFileProperty);

wxVellFileProperty::wxVellFileProperty(const wxString& label, const wxString& name, const wxString& value)
    : wxFileProperty(label, name, value)
{
}

void wxVellFileProperty::SetBaseFolder(const wxString& folder)
{
    SetAttribute(wxPG_FILE_SHOW_RELATIVE_PATH, folder);
}

bool wxVellFileProperty::ToStoredPath(const std::string& path, const std::string& baseFolder, std::string& stored)
{
    // Only '/' starts an absolute path here; '\' starts a path from the project's root.
    if (path.empty() || path[0] != '/') {
        stored = path;
        return true;
    }
    return MakeRelativeFilePath(stored, path, baseFolder);
}

void wxVellFileProperty::OnSetValue()
{
    // The base's own processing would read '\' paths as file names of the host system; the value
    // is kept as the level stores it instead.
    if (!m_value.IsType("string")) {
        m_value = wxString();
        return;
    }
    std::string stored;
    if (ToStoredPath(FromWx(m_value.GetString()), FromWx(m_basePath), stored))
        m_value = ToWx(stored);
}

bool wxVellFileProperty::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    variant = text;
    return true;
}

wxString wxVellFileProperty::ValueToString(wxVariant& value, int) const
{
    return value.IsType("string") ? value.GetString() : wxString();
}

bool wxVellFileProperty::DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value)
{
    FileDialogRequest request;
    request.Parent = grid;
    request.Message = FromWx(wxGetTranslation("Choose a file"));
    request.Wildcard = FromWx(m_wildcard);
    const std::string current = FromWx(ValueToString(value));
    if (!current.empty()) {
        const wxFileName file(ToWx(current[0] == '/' ? current : GetProjectFilePath(current)));
        request.DefaultDirectory = FromWx(file.GetPath());
        request.DefaultFile = FromWx(file.GetFullName());
    } else {
        request.DefaultDirectory = FromWx(m_basePath);
    }
    std::string chosen;
    if (!GetDesktop().ChooseFile(request, chosen))
        return false;
    value = ToWx(chosen);
    return true;
}

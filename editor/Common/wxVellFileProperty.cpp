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
    if (!m_value.IsType("string")) {
        m_value = wxString();
    } else {
        // Kept as the level stores it: the base's own step reads no '\' as a separator here, and
        // a path the project cannot store stays as it is for the grid to refuse.
        std::string stored;
        if (ToStoredPath(FromWx(m_value.GetString()), FromWx(m_basePath), stored))
            m_value = ToWx(stored);
    }
    // Clears a value without a file name, and chooses the dialog's filter by the extension.
    wxFileProperty::OnSetValue();
}

bool wxVellFileProperty::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    variant = text;
    return true;
}

wxString wxVellFileProperty::ValueToString(wxVariant& value, int) const
{
    // The host's form of the path: '\' is no separator here, so a stored path shows as stored.
    return value.IsType("string") ? wxFileName(value.GetString()).GetFullPath() : wxString();
}

bool wxVellFileProperty::DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value)
{
    FileDialogRequest request;
    request.Parent = grid;
    request.Message = FromWx(wxGetTranslation("Choose a file"));
    request.Wildcard = FromWx(m_wildcard);
    request.FilterIndex = m_indFilter;
    request.ChosenFilterIndex = &m_indFilter;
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

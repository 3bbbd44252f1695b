// wxVellFileProperty: a file row whose value is the path as the level stores it: relative to the
// base folder (the project directory) with '\' separators, or project-rooted with a leading '\'
// when the file lies elsewhere in the project. Typed text is taken as it is; an absolute path
// (picked in the file dialog or typed) is made relative. A path that leads out of the project has
// no stored form: the property grid refuses it (PropertyEditor).
//
// The text is never escaped or unescaped: a '\' followed by 'n' is part of the path. The file
// dialog opens on the filter that matches the value's extension, then on the one last chosen.
#pragma once

#include <wx/propgrid/props.h>

class wxVellFileProperty : public wxFileProperty {
    wxDECLARE_DYNAMIC_CLASS(wxVellFileProperty);

public:
    wxVellFileProperty(const wxString& label = wxPG_LABEL, const wxString& name = wxPG_LABEL,
                       const wxString& value = wxString());

    // The folder paths are relative to (the "ShowRelativePath" attribute).
    void SetBaseFolder(const wxString& folder);
    wxString GetBaseFolder() const { return m_basePath; }

    void OnSetValue() override;
    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    wxString ValueToString(wxVariant& value, int flags = 0) const override;

    // The stored form of path: a project-rooted or relative path unchanged, an absolute one made
    // relative to the base folder. False for an absolute path outside the project.
    static bool ToStoredPath(const std::string& path, const std::string& baseFolder, std::string& stored);

protected:
    // The file dialog, through DesktopServices; value becomes the absolute path picked.
    bool DisplayEditorDialog(wxPropertyGrid* grid, wxVariant& value) override;
};

// PassThroughValidator: the validator of the grid's number rows. The toolkit's own numeric
// validators answer text that is no number with a modal message box of their own; with this one
// every text reaches the row's parsing, and what the level cannot take is refused by the
// property grid with its own message (PropertyEditor), through the desktop services.
#pragma once

#include <wx/validate.h>

class wxPGProperty;

class PassThroughValidator : public wxValidator {
public:
    wxObject* Clone() const override { return new PassThroughValidator(); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }

    // Gives property this validator.
    static void Install(wxPGProperty& property);
};

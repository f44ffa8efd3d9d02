#pragma once
// Option groups that configure a text view's editor control: besides loading and saving they copy
// their values to a control and back.
#include "config/uCustomOptions.h"
#include "config/uEditorControl.h"

namespace penwick {

class TOptions : public TCustomOptions {
public:
    // Gives the control every value the group applies.
    virtual void ApplyTo(IEditorControl& editor) = 0;
    // Takes every applied value back from the control.
    virtual void ReadFrom(const IEditorControl& editor) = 0;

protected:
    using TCustomOptions::TCustomOptions;
};

}  // namespace penwick

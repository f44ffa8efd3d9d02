/*
 * Stores only the template group's case-sensitivity switch under "Template\"; Save and Load just
 * run the base exchange.
 */
#include "config/uTemplateOptions.h"

namespace penwick {

TTemplateOptions::TTemplateOptions() : TCustomOptions("Template\\") {}

void TTemplateOptions::Exchange(TExchange& io) { io.Bool("CaseSensitive", caseSensitive_); }

void TTemplateOptions::Save() { SaveValues(); }
void TTemplateOptions::Load() { LoadValues(); }

}  // namespace penwick

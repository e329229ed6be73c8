// Reads a form's controls from its stored layout: the classes a layout may name, the order the
// controls are made in, and the binding of the events it names to the form's handlers.
#pragma once

#include "Controls.h"
#include "FormLayout.h"

#include <initializer_list>
#include <utility>

// A form's handlers, by the names its layout gives them.
using EventTable = std::initializer_list<std::pair<const char*, TNotifyEvent>>;

// From the layout's design density to the screen's.
Scaler ScalerFor(const LayoutObject& layout);

// Makes the controls the layout holds inside `parent`, and theirs, in tab order, and binds the
// events they name. EReadError for a class, a handler or an event that the layout names in vain.
void ReadControls(TWinControl& parent, const LayoutObject& layout, const Scaler& scale, EventTable events);

/*
 * Turns a parsed layout tree into live controls. ReadControls sorts one level of children by tab
 * order, makes each through CreateControl, binds its events, hands it to the parent and recurses
 * into it if it is windowed. A fault raises EReadError part way, after earlier siblings have
 * already been inserted.
 */
#include "FormReader.h"

#include "AHMTIEButton.h"
#include "ExtCtrls.h"
#include "Handles.h"
#include "StdCtrls.h"
#include "SysUtils.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The classes a stored layout may name.
std::unique_ptr<TControl> CreateControl(TWinControl& parent, const LayoutObject& layout, const Scaler& scale)
{
    const std::string& name = layout.className;
    if (name == "TGroupBox")
        return std::make_unique<TGroupBox>(parent, layout, scale);
    if (name == "TRadioButton")
        return std::make_unique<TRadioButton>(parent, layout, scale);
    if (name == "TEdit")
        return std::make_unique<TEdit>(parent, layout, scale);
    if (name == "TImage")
        return std::make_unique<TImage>(parent, layout, scale);
    if (name == "TAHMIEButton")
        return std::make_unique<TAHMIEButton>(parent, layout, scale);
    // The comparisons above are exact and case-sensitive, so a new control class needs its own
    // branch before layouts can use it.
    throw EReadError("Class " + name + " not found");
}

void BindEvents(TControl& control, const LayoutObject& layout, EventTable events)
{
    for (const auto& [property, value] : layout.properties) {
        // With position 0, rfind can match only at the start, so this is a prefix test: OnClick
        // passes, Caption does not.
        if (property.rfind("On", 0) != 0)
            continue;
        const std::string method = layout.Identifier(property);
        const auto handler =
            std::find_if(events.begin(), events.end(), [&](const auto& event) { return method == event.first; });
        if (handler == events.end())
            throw EReadError("Method " + method + " not found");
        if (!control.SetEvent(property, handler->second))
            throw EReadError("Property " + layout.name + "." + property + " does not exist");
    }
}

} // namespace

Scaler ScalerFor(const LayoutObject& layout)
{
    WindowDC screen(nullptr);
    // The design density comes first, then the screen's; a layout without PixelsPerInch counts as
    // designed at 96.
    return {static_cast<int>(layout.Integer("PixelsPerInch", 96)), GetDeviceCaps(screen.Get(), LOGPIXELSY)};
}

void ReadControls(TWinControl& parent, const LayoutObject& layout, const Scaler& scale, EventTable events)
{
    // Windows are created in tab order, which is also the order the dialog manager walks; equal
    // tab orders keep the layout's order (each child's place in it breaks the tie).
    std::vector<std::pair<int, std::size_t>> order;
    // A child without TabOrder gets 1048576 and so sorts behind ordinary values: orders 2, none, 0
    // create children 2, 0, 1.
    for (const auto& child : layout.children)
        order.emplace_back(child.Integer("TabOrder", 1 << 20), order.size());
    std::sort(order.begin(), order.end());
    std::vector<const LayoutObject*> children;
    for (const auto& [tabOrder, at] : order)
        children.push_back(&layout.children[at]);
    for (const LayoutObject* child : children) {
        std::unique_ptr<TControl> control = CreateControl(parent, *child, scale);
        BindEvents(*control, *child, events);
        TControl* added = control.get();
        parent.InsertControl(std::move(control));
        // Only a parent without a parent of its own, the form, may hold graphic controls, since
        // TForm paints just its direct ones. Children that the layout nests in a graphic control
        // are not read.
        if (added->IsWindowed())
            ReadControls(static_cast<TWinControl&>(*added), *child, scale, events);
        else if (parent.Parent())
            throw EReadError("Graphic control " + child->name + " must sit on the form");
    }
}

// A widget that holds other widgets at their own positions, optionally clipping them
// (and their touches) to its size.
#pragma once

#include "engine/ui/UIWidget.h"

namespace ui
{

class Layout : public Widget
{
public:
    static Layout* create();
    Layout();
    ~Layout() override;

    bool init() override;

    void setClippingEnabled(bool enabled) { m_bClippingEnabled = enabled; }
    bool isClippingEnabled() const { return m_bClippingEnabled; }
    bool isClippingWidget() override { return m_bClippingEnabled; }

    void visit() override;

protected:
    bool m_bClippingEnabled = false;
};

} // namespace ui

/*
 * Gives CursorWidget its own type id, derived from Widget's and made once on first use.
 */
#include "Core/Widget/CursorWidget.h"

namespace widget {

const WidgetTypeId& CursorWidget::GetTypeId() const { return ClassTypeId(); }

WidgetTypeId& CursorWidget::ClassTypeId() {
    static WidgetTypeId id = WidgetTypeId::DerivedFrom(Widget::ClassTypeId());
    return id;
}

}  // namespace widget

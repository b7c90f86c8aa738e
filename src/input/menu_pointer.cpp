/*
 * Defines the one shared menu pointer, starting at 160, 120.
 */
#include "input/menu_pointer.h"

WidgetState widgets;

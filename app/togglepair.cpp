// The colours of a toggle pair's selected and unselected button.
#include "togglepair.h"

#include <QPushButton>

#include "widgetstyle.h"

namespace {

const char kSelectedText[] = "white";
const char kSelectedBackground[] = "blue";
const char kUnselectedText[] = "black";
const char kUnselectedBackground[] = "lightgray";

}  // namespace

void ColourPair(bool leftSelected, QPushButton *left, QPushButton *right)
{
    // With leftSelected true, left reads white on blue and right black on light gray; with false,
    // the two swap.
    QPushButton *selected = leftSelected ? left : right;
    QPushButton *unselected = leftSelected ? right : left;
    // The colour names go as strings to SetWidgetStyleColors, one call per button.
    SetWidgetStyleColors(kSelectedText, kSelectedBackground, selected);
    SetWidgetStyleColors(kUnselectedText, kUnselectedBackground, unselected);
}

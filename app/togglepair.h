// The look of the window's toggle pairs (Price/ImpVol, Call/Put, Euro/Amer).
#ifndef VELMORA_APP_TOGGLEPAIR_H
#define VELMORA_APP_TOGGLEPAIR_H

class QPushButton;

// The selected button of a pair reads white on blue, its partner black on gray.
void ColourPair(bool leftSelected, QPushButton *left, QPushButton *right);

#endif

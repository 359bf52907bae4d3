// The display-controller driver calls the graphics task makes.
#pragma once

// Switches hardware layer 1 off (the design does not use it).
void drv_disable_layer1(void);

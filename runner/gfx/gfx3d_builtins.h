#pragma once
// Registration of the "3D.." built-in category: the matrix, matrix stack, light, flush and gpu_*
// rows in their fixed order (a row's index is its position in the built-in table).

// Registers the category; at its end the drawing colour word is 0xFFFFFFFF and level 0 of the
// script matrix stack the identity.
void Graphics3DFunctions_Init();
// Runner shutdown: frees every vertex format.
void Graphics3D_Finalise();

#pragma once
// The math category (arrays, strings, math, type tests, methods, weak references): 178 built-ins
// entered in a fixed order, which fixes their indices. Runs once per runner start, after "Game..".
void MathFunctions_Init();

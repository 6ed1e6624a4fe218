#pragma once
// Whether the physics library's assertions go to the runtime error reporter (debug mode).
void Physics_RouteAssertsToErrors(bool on);
bool Physics_AssertsRoutedToErrors();

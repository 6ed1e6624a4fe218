#pragma once
// The "Resource.." built-ins: the families of asset built-ins registered in their fixed order.
void ResourceFunctions_Init();

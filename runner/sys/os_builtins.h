#pragma once
// os_is_network_connected. There is no network layer yet: its status is answered from
// OS_IsNetworkConnected, 2 when connected, else 0; no connection is ever attempted.
int Network_GetStatus(int attempt);
void OSFunctions_Register();

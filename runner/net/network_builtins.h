#pragma once
// The "Networking.." built-ins: creating sockets and servers, connecting raw or framed (with
// the login handshake), waiting or not, sending packets, raw bytes, datagrams and broadcasts,
// resolving names, time-outs and the layer's settings. Everything received arrives later as
// networking async events (68).
// Frees every socket slot, then registers network_create_socket, network_create_socket_ext,
// network_create_server, network_create_server_raw, network_connect, network_connect_raw, network_connect_async, network_connect_raw_async,
// network_send_packet, network_send_raw, network_send_broadcast, network_send_udp,
// network_send_udp_raw, network_resolve, network_destroy, network_set_timeout, network_set_config.
void Network_RegisterBuiltins();

/*
 * Keeps the socket layer's single settings record, built on first use and handed out by reference.
 */
#include "runner/net/net_settings.h"

NetworkSettings& Network_Settings() {
    static NetworkSettings settings;
    return settings;
}

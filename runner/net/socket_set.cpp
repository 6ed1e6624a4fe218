#include "runner/net/socket_set.h"

#include "runner/net/qb_socket.h"

bool SocketSet::Add(qbSocket* socket, SocketWatch watch) {
    if (Count() >= kSocketSetItems) return false;
    short events = 0;
    if (watch.read) events |= POLLIN, ++members_[kSocketRead];
    if (watch.write) events |= POLLOUT, ++members_[kSocketWrite];
    if (watch.error) events |= POLLPRI, ++members_[kSocketError];
    items_.push_back({socket, events, 0});
    return true;
}

int SocketSet::Select(int ms) {
    // Built for each call: poll writes into its array, and the set changes between calls.
    std::vector<pollfd> fds(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) fds[i] = {items_[i].socket->handle, items_[i].events, 0};
    const int rc = poll(fds.data(), fds.size(), ms < 0 ? -1 : ms);
    for (size_t i = 0; i < items_.size(); ++i) items_[i].ready = rc > 0 ? fds[i].revents : 0;
    return rc;
}

qbSocket* SocketSet::Get(int i) const { return i >= 0 && i < Count() ? items_[size_t(i)].socket : nullptr; }

bool SocketSet::IsSet(int i, SocketCondition condition) const {
    if (i < 0 || i >= Count() || members_[condition] == 0) return false;
    const Item& item = items_[size_t(i)];
    switch (condition) {
        // A hang-up or error counts as readable: the read that follows reports the end.
        case kSocketRead: return (item.events & POLLIN) && (item.ready & (POLLIN | POLLHUP | POLLERR));
        case kSocketWrite: return (item.events & POLLOUT) && (item.ready & POLLOUT);
        case kSocketError: return (item.events & POLLPRI) && (item.ready & (POLLPRI | POLLERR));
    }
    return false;
}

bool SocketSet::Remove(const qbSocket* socket) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].socket != socket) continue;
        if (items_[i].events & POLLIN) --members_[kSocketRead];
        if (items_[i].events & POLLOUT) --members_[kSocketWrite];
        if (items_[i].events & POLLPRI) --members_[kSocketError];
        // Swap-remove: order is not kept (see the header), but removal costs no shifting.
        items_[i] = items_.back();
        items_.pop_back();
        return true;
    }
    return false;
}

// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a request is meant for this server, and whether it comes from the
// server's own page. `Host` must name the server: the address it listens on
// or was reached at, localhost or another loopback address, or a name given
// with --host (with or without the port), so that a page whose name was
// rebound to 127.0.0.1 cannot use it. A request that starts a run may in
// addition carry `Origin` only of such a host on the server's own port (or a
// --host name), and never `Sec-Fetch-Site: cross-site`; a request without
// either header (curl) runs.

#include <string>
#include <string_view>
#include <vector>

#include "web/http_message.h"

namespace Kalotrax {

struct OwnNames {
  std::string listen;               // the address listened on
  std::vector<std::string> hosts;   // --host NAME or NAME:PORT, as given
};

bool HostAllowed(const Request& request, const OwnNames& names);
bool FromOwnPage(const Request& request, const OwnNames& names);
// A body a browser sends from a form of any site, without asking first.
bool FormBody(std::string_view contentType);

// Who sent a request, for its share of the server: the peer's address, of
// IPv6 its /64 network (one household or host has the whole of it); when the
// peer is one of `proxies`, the address it added last to X-Forwarded-For.
// Opaque bytes, equal for requests of one client.
std::string ClientOf(const std::string& peer, const Request& request, const std::vector<std::string>& proxies);
// Whether `text` is an IP address (IPv4 or IPv6).
bool IsAddress(const std::string& text);

}  // namespace Kalotrax

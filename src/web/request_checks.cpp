// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/request_checks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace Kalotrax {
namespace {

// Judges a request by its headers and addresses, and works out the key under which its client is
// counted. Host and Origin texts pass through SplitHost, which yields a lower-case name and a
// port; the name is then matched against localhost, the server's addresses and the given names.
// Addresses are compared in one 16-byte form, so different spellings of the same address are
// equal. ClientOf uses that form too, to recognise a proxy and to cut an IPv6 address down to its
// network. No state is kept between calls.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

struct HostPort {
  std::string host;  // lower case, without brackets and trailing dot
  int port = -1;     // -1: none given
};

// "name", "name:80", "1.2.3.4:80", "[::1]:80"; nothing when malformed.
std::optional<HostPort> SplitHost(std::string_view text) {
  HostPort out;
  std::string_view rest = text;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = Lower(rest.substr(1, close - 1));
    rest = rest.substr(close + 1);
  } else {
    const std::size_t colon = rest.find(':');
    // An IPv6 address without brackets fails here: "::1" gives an empty host and the rest "::1",
    // which is no port.
    out.host = Lower(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon);
  }
  if (!rest.empty()) {
    // A colon and one to five digits, so the sum below stays at most 99999 and cannot overflow.
    if (rest.front() != ':' || rest.size() < 2 || rest.size() > 6) return std::nullopt;
    int port = 0;
    for (const char c : rest.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + (c - '0');
    }
    out.port = port;
  }
  // "example.org." and "example.org" name the same host; a lone "." becomes empty and is refused
  // below.
  if (out.host.ends_with('.')) out.host.pop_back();
  if (out.host.empty()) return std::nullopt;
  return out;
}

// An address in the 16 bytes of IPv6 (IPv4 as ::ffff:a.b.c.d), or nothing.
std::optional<std::array<unsigned char, 16>> Address(const std::string& text) {
  std::array<unsigned char, 16> bytes{};
  if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) return bytes;
  std::array<unsigned char, 4> v4{};
  if (::inet_pton(AF_INET, text.c_str(), v4.data()) != 1) return std::nullopt;
  bytes[10] = bytes[11] = 0xff;
  std::memcpy(bytes.data() + 12, v4.data(), 4);
  return bytes;
}

bool Loopback(const std::array<unsigned char, 16>& a) {
  static constexpr std::array<unsigned char, 16> v6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const bool mapped = std::all_of(a.begin(), a.begin() + 10, [](unsigned char b) { return b == 0; }) &&
                      a[10] == 0xff && a[11] == 0xff;
  // For IPv4 the whole of 127.x.x.x counts, for IPv6 only ::1.
  return a == v6 || (mapped && a[12] == 127);
}

// Loopback, localhost, the address listened on or reached at.
bool OwnAddress(const std::string& host, const Request& request, const OwnNames& names) {
  if (host == "localhost") return true;
  const auto address = Address(host);
  // Needed before the comparisons: two empty optionals are equal, so a host that is no address
  // would match a listen text that is none either.
  if (!address) return false;
  return Loopback(*address) || address == Address(names.listen) || address == Address(request.localAddress);
}

bool GivenName(const HostPort& seen, const OwnNames& names) {
  return std::any_of(names.hosts.begin(), names.hosts.end(), [&seen](const std::string& given) {
    const auto name = SplitHost(given);
    // A name given without a port matches at any port; "name:8080" matches only when the request
    // names 8080 too, since a missing port is seen as -1.
    return name && name->host == seen.host && (name->port < 0 || name->port == seen.port);
  });
}

bool OriginAllowed(std::string_view origin, const Request& request, const OwnNames& names) {
  const std::size_t scheme = origin.find("://");
  // An opaque origin, sent as "null", ends here.
  if (scheme == std::string_view::npos) return false;
  const std::string kind = Lower(origin.substr(0, scheme));
  auto seen = SplitHost(origin.substr(scheme + 3));
  if (!seen || (kind != "http" && kind != "https")) return false;
  if (seen->port < 0) seen->port = kind == "https" ? 443 : 80;
  // An own address must also have the port the request arrived at, as another port of this machine
  // is another origin; for a given name GivenName has already settled the port.
  return GivenName(*seen, names) || (OwnAddress(seen->host, request, names) && seen->port == request.localPort);
}

}  // namespace

bool HostAllowed(const Request& request, const OwnNames& names) {
  if (!request.HasHeader("host")) return true;  // HTTP/1.0; a browser always sends it
  const auto seen = SplitHost(request.Header("host"));
  return seen && (OwnAddress(seen->host, request, names) || GivenName(*seen, names));
}

bool FromOwnPage(const Request& request, const OwnNames& names) {
  const std::string site = Lower(request.Header("sec-fetch-site"));
  // Tested before Origin, so that a matching Origin cannot outweigh it.
  if (site == "cross-site") return false;
  if (request.HasHeader("origin")) return OriginAllowed(request.Header("origin"), request, names);
  // Without Origin, a sibling host of the same site is refused as well, while "same-origin" and
  // "none" pass.
  return site != "same-site";
}

bool FormBody(std::string_view contentType) {
  const std::string type = Lower(contentType.substr(0, contentType.find(';')));
  // Drops blanks left before the semicolon; for blanks alone npos + 1 wraps to 0 and the result is
  // empty.
  const auto trimmed = type.substr(0, type.find_last_not_of(" \t") + 1);
  return trimmed == "application/x-www-form-urlencoded" || trimmed == "multipart/form-data";
}

std::string ClientOf(const std::string& peer, const Request& request, const std::vector<std::string>& proxies) {
  auto address = Address(peer);
  // A peer that is no address must not equal a proxy entry that fails to parse, hence the test of
  // `address` first.
  const bool proxied = address && std::any_of(proxies.begin(), proxies.end(), [&address](const std::string& proxy) {
    return Address(proxy) == address;
  });
  if (proxied) {
    std::string forwarded;
    for (const auto& [name, value] : request.headers) {
      // Overwritten on each match, so the last header of that name counts.
      if (name == "x-forwarded-for") forwarded = value;
    }
    std::string_view last = forwarded;
    last = last.substr(last.rfind(',') == std::string_view::npos ? 0 : last.rfind(',') + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
    if (last.size() > 2 && last.front() == '[' && last.back() == ']') last = last.substr(1, last.size() - 2);
    if (const auto sent = Address(std::string(last))) address = sent;  // else the proxy's own share
  }
  if (!address) return peer;
  const bool mapped = std::all_of(address->begin(), address->begin() + 10, [](unsigned char b) { return b == 0; }) &&
                      (*address)[10] == 0xff && (*address)[11] == 0xff;
  // IPv4 keeps all its bytes, as zeroing the last eight would make every IPv4 client the same one.
  if (!mapped) std::fill(address->begin() + 8, address->end(), 0);
  return std::string(address->begin(), address->end());
}

bool IsAddress(const std::string& text) { return Address(text).has_value(); }

}  // namespace Kalotrax

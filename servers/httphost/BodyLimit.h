#pragma once
// Request bodies bounded from their headers, before any byte of them is
// read: for a pre-routing handler of a loopback server.
#include <httplib.h>

#include <cstddef>

namespace servers {

// Writes the refusal and returns true when the request's body may be longer
// than `limit` bytes: a length above it (413), or a body without a length
// (chunked, 411). The connection is closed after the refusal, so the unread
// body is never taken for a request.
bool RefuseOversizedBody(const httplib::Request& req, httplib::Response& res, std::size_t limit);

}  // namespace servers

#pragma once
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

namespace vantoria {

// A connection of a TLS listener: TLS over the HTTP session's timed stream.
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

}  // namespace vantoria

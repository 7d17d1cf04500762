#pragma once
// The libcurl functions the HTTP client uses. On Linux libcurl is loaded on first use rather
// than at program start: it brings two dozen libraries of its own (TLS, Kerberos, LDAP, SSH),
// and loading them would more than double the time until the main window shows.
#include <curl/curl.h>

#include <string>

namespace http {

struct CurlAPI {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU*);
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
  const char* (*url_strerror)(CURLUcode);
  void (*free)(void*);
};

// The loaded functions, or nullptr with the reason in *error when libcurl cannot be loaded.
// Thread-safe; loads once.
const CurlAPI* curlAPI(std::string* error);

}  // namespace http

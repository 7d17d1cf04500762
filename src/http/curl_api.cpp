/*
 * Supplies the libcurl function table. On Apple platforms it points straight at the linked
 * functions. Elsewhere the library is opened and its symbols looked up once under std::call_once,
 * with curl_global_init run only after every symbol is found. A load failure is kept in a static
 * string, so every later call returns nullptr with the same reason.
 */
#include "http/curl_api.h"

#include <mutex>

#if defined(__APPLE__)

namespace http {
const CurlAPI* curlAPI(std::string*) {
  static const CurlAPI api{curl_global_init, curl_easy_init, curl_easy_setopt, curl_easy_perform,
                           curl_easy_cleanup, curl_easy_strerror, curl_url, curl_url_cleanup,
                           curl_url_set, curl_url_get, curl_url_strerror, curl_free};
  return &api;
}
}  // namespace http

#else

#include <dlfcn.h>

namespace http {

namespace {

template <class F>
bool resolve(void* lib, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  if (!out) error = std::string("libcurl lacks ") + name;
  return out != nullptr;
}

}  // namespace

const CurlAPI* curlAPI(std::string* error) {
  static CurlAPI api{};
  static std::string loadError;
  static std::once_flag once;
  std::call_once(once, [] {
    // RTLD_NOW resolves everything at load time, and the handle is never closed, so the looked-up
    // pointers stay valid for the rest of the program.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      loadError = std::string("could not load libcurl: ") + (why ? why : "unknown error");
      return;
    }
    std::string err;
    // The && chain stops at the first missing symbol, whose name is left in err.
    bool ok = resolve(lib, "curl_global_init", api.global_init, err) &&
              resolve(lib, "curl_easy_init", api.easy_init, err) &&
              resolve(lib, "curl_easy_setopt", api.easy_setopt, err) &&
              resolve(lib, "curl_easy_perform", api.easy_perform, err) &&
              resolve(lib, "curl_easy_cleanup", api.easy_cleanup, err) &&
              resolve(lib, "curl_easy_strerror", api.easy_strerror, err) &&
              resolve(lib, "curl_url", api.url, err) && resolve(lib, "curl_url_cleanup", api.url_cleanup, err) &&
              resolve(lib, "curl_url_set", api.url_set, err) && resolve(lib, "curl_url_get", api.url_get, err) &&
              resolve(lib, "curl_url_strerror", api.url_strerror, err) && resolve(lib, "curl_free", api.free, err);
    if (!ok) {
      loadError = err;
      return;
    }
    api.global_init(CURL_GLOBAL_DEFAULT);
  });
  if (!loadError.empty()) {
    if (error) *error = loadError;
    return nullptr;
  }
  return &api;
}

}  // namespace http

#endif

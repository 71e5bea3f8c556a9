// Web forms as scripts post them: a form of text fields and a request that posts it to a URL in
// the background. The script polls isDone, then reads error (empty when none) or text. Only http
// and https are fetched, redirects included. Destroying a request that is still running aborts it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/object.h"
#include "runtime/string.h"

namespace engine {

class WwwForm : public rt::Object {
  RT_CLASS("WWWForm")

 public:
  void AddField(const rt::String& name, const rt::String& value);
  // application/x-www-form-urlencoded, fields in the order added.
  std::string EncodedBody() const;
  const std::vector<std::pair<rt::String, rt::String>>& Fields() const { return fields_; }

 private:
  std::vector<std::pair<rt::String, rt::String>> fields_;
};

class Www : public rt::Object {
  RT_CLASS("WWW")

 public:
  // Starts posting the form (a GET without one).
  Www(const rt::String& url, const rt::Ref<WwwForm>& form);
  ~Www() override;
  Www(const Www&) = delete;
  Www& operator=(const Www&) = delete;

  bool isDone() const;
  // Empty while running and on success; a transport failure or an HTTP status of 400 and above.
  rt::String error() const;
  // The response body as UTF-8 text, once done.
  rt::String text() const;
  int32_t responseCode() const;
  const rt::String& url() const { return url_; }

 private:
  struct State;
  rt::String url_;
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace engine

// A modal message to the player: title, message, one to three buttons and an optional link opened
// on a positive answer. Natively (the platform's alert) Show returns the pressed button, unless the
// platform's dialog stays open over the game (a desktop window): then, shown from the main thread,
// Show returns -1 and the scene stack polls the dialog every frame until it is answered, then the
// result goes to the handler given to Show (a question shown there with no handler keeps the
// system's modal box, as its caller reads the answer at once). In game (Config::InGameDialogs) the dialog scene is
// pushed, Show returns -1 and the scene stack polls the dialog until the scene has left the top,
// then the result goes to the handler.
//
// Results: 1 OK, 2 Cancel, 4 Yes, 8 No; -1 while shown in game or open over the game.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/draw/text_style.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/string.h"

namespace vmf {

using DialogResultHandler = std::function<void(int32_t result)>;

class MessageDialog : public rt::Object {
  RT_CLASS("vmf.MessageDialog")

 public:
  static constexpr int32_t kOk = 1, kCancel = 2, kYes = 4, kNo = 8, kPending = -1;

  // The title is translated.
  MessageDialog(int32_t type, const rt::String& titleKey);

  // "key" or "key|link": the message is the translated key with its line markers made line breaks;
  // the link is kept for a positive answer. Returns the message.
  rt::String SetText(const rt::String& text);
  // The message exactly as given (null: empty), with no link: for texts that are not ours, such
  // as a failure's message. Returns the message.
  rt::String SetPlainText(const rt::String& text);
  // Null: the presentation's own labels.
  void SetButtons(const rt::Array<rt::String>& labels) { buttons_ = labels; }
  void SetStyle(const rt::Ref<TextStyle>& style) { style_ = style; }
  void SetTextColor(int32_t argb) { textColor_ = argb; }

  // Any thread for the native alert; the in-game presentation is main thread only. `later` gets the
  // answer of a native dialog that stays open (Show then returns -1).
  int32_t Show(DialogResultHandler later = nullptr);
  void ShowInGame();
  // In game only: the handler gets the result once the scene has closed. Returns -1.
  int32_t ShowAsync(DialogResultHandler handler);
  // Called by the scene stack every frame while a dialog is current; true once it has closed.
  bool Poll();
  // Whether it is the platform's dialog open over the game (not the in-game scene).
  bool IsNative() const { return native_; }
  static rt::Ref<MessageDialog> get_Current() { return current_; }

  // The labels with the shared separator between them; null without labels.
  rt::String JoinedLabels() const;

  const rt::String& get_Title() const { return title_; }
  const rt::String& get_Message() const { return message_; }
  const rt::String& get_Url() const { return url_; }
  int32_t get_Type() const { return type_; }
  int32_t get_Result() const { return result_; }
  int32_t get_TextColor() const { return textColor_; }
  const rt::Ref<TextStyle>& get_Style() const { return style_; }

  static void ResetForTests() { current_ = nullptr; }

 private:
  void OpenLinkFor(int32_t result) const;

  rt::Ref<TextStyle> style_;
  rt::String title_;
  rt::String message_ = rt::String::Empty();
  rt::Array<rt::String> buttons_;
  int32_t textColor_ = static_cast<int32_t>(0xFF000000u);
  int32_t type_;
  rt::String url_;
  int32_t result_ = kPending;
  DialogResultHandler handler_;
  bool native_ = false;

  static inline rt::Ref<MessageDialog> current_;
};

}  // namespace vmf

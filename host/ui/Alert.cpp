/*
 * Lays out an alert's window, shows it application-modal or as a sheet, and turns the chosen
 * button into a response number. Both ways build a fresh panel through makeWindow, which stacks
 * texts, accessory and buttons from the top down. The modal way asks the backend for a button
 * index and returns the response; the sheet way gives the buttons a shared target that ends the
 * sheet on its parent window. Either way a button's position, counted from 0, is added to
 * firstButtonReturn, so the order of the titles decides the responses.
 */
#include "host/ui/Alert.h"

#include <algorithm>

#include "host/core/RunLoop.h"
#include "host/ui/Application.h"
#include "host/ui/Backend.h"
#include "host/ui/Control.h"
#include "host/ui/Screen.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"

namespace host::ui {
namespace {

constexpr double kMinimumWidth = 260;
constexpr double kMargin = 20;
constexpr double kButtonHeight = 24;
constexpr double kButtonGap = 8;

// The alert's content, laid out from its top.
class AlertContentView : public View {
 public:
  using View::View;
  // Puts the origin at the top left, so the growing y in makeWindow moves down the panel.
  bool isFlipped() const override { return true; }
};

// Ends the sheet of the alert whose button was pressed, with that button's response (its tag).
class SheetButtonTarget : public ActionTarget {
 public:
  explicit SheetButtonTarget(const std::shared_ptr<AlertWindow>& window) : window_(window) {}
  bool respondsToAction(std::string_view action) const override { return action == kAction; }
  void performAction(std::string_view, const std::shared_ptr<Object>& sender) override {
    auto window = window_.lock();
    auto button = std::dynamic_pointer_cast<Button>(sender);
    if (!window || !button) return;
    // A window with no sheet parent ignores the press. Tag 1, the second button, ends the sheet
    // with 1001.
    if (auto parent = window->sheetParent()) parent->endSheet(window, Alert::firstButtonReturn + button->tag);
  }
  static constexpr const char* kAction = "alertSheetButtonPressed:";

 private:
  // Weak because the window owns this target through buttonTarget; a strong pointer back would
  // form a cycle that keeps both alive.
  std::weak_ptr<AlertWindow> window_;
};

std::shared_ptr<TextField> alertText(const std::string& text, double size, gfx::FontWeight weight, double width) {
  auto label = TextField::wrappingLabelWithString(text);
  label->font = gfx::Font::systemFont(size, weight);
  label->style.alignment = gfx::TextAlignment::center;
  label->preferredMaxLayoutWidth = width;
  // The height is read last, once the font and the wrapping width are set. The y of 0 is
  // provisional: place() sets the real one.
  label->setFrame({{kMargin, 0}, {width, label->intrinsicContentSize().height}});
  return label;
}

}  // namespace

std::shared_ptr<Window> Alert::makeWindow() const {
  // An accessory 300 wide gives a panel of 340 and an inner width of 300; without one they are 260
  // and 220.
  const double width = std::max(kMinimumWidth, (accessoryView ? accessoryView->frame().width() : 0) + 2 * kMargin);
  const double inner = width - 2 * kMargin;
  auto content = std::make_shared<AlertContentView>();
  double y = kMargin;
  // Here y is the bottom edge of what is placed so far: a view keeps its size, gets a new origin
  // and pushes y down by its height.
  auto place = [&](const std::shared_ptr<View>& view, double x, double gapBefore) {
    y += gapBefore;
    auto frame = view->frame();
    frame.origin = {x, y};
    view->setFrame(frame);
    content->addSubview(view);
    y += frame.height();
  };
  place(alertText(messageText, gfx::Font::systemFontSize(), gfx::FontWeight::bold, inner), kMargin, 0);
  if (!informativeText.empty())
    place(alertText(informativeText, gfx::Font::smallSystemFontSize(), gfx::FontWeight::regular, inner), kMargin, 6);
  if (accessoryView) place(accessoryView, (width - accessoryView->frame().width()) / 2, 12);
  // Two buttons stand side by side, the first on the right; more stand one under the other.
  const std::vector<std::string> titles = buttons_.empty() ? std::vector<std::string>{"OK"} : buttons_;
  const bool sideBySide = titles.size() <= 2;
  // With an inner width of 220, two buttons get (220 - 8) / 2 = 106 each, and the first starts at
  // x = 20 + 106 + 8 = 134.
  const double buttonWidth = sideBySide && titles.size() == 2 ? (inner - kButtonGap) / 2 : inner;
  y += 16;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    auto button = Button::buttonWithTitle(titles[i], {}, {});
    button->tag = static_cast<long>(i);
    if (i == 0) button->keyEquivalent = "\r";
    // Runs after the Return line, so a first button titled "Cancel" ends up with Escape.
    if (titles[i] == "Cancel") button->keyEquivalent = "\x1b";
    const double x = sideBySide && titles.size() == 2 && i == 0 ? kMargin + buttonWidth + kButtonGap : kMargin;
    const double top = sideBySide ? y : y + static_cast<double>(i) * (kButtonHeight + kButtonGap);
    button->setFrame({{x, top}, {buttonWidth, kButtonHeight}});
    content->addSubview(button);
  }
  const double rows = sideBySide ? 1 : static_cast<double>(titles.size());
  // Three stacked buttons add 3 * 24 + 2 * 8 + 20 = 108, the bottom margin included.
  y += rows * kButtonHeight + (rows - 1) * kButtonGap + kMargin;

  gfx::Rect frame{{0, 0}, {width, y}};
  if (auto screen = Screen::main()) {
    const auto visible = screen->visibleFrame;
    frame.origin = {visible.midX() - width / 2, visible.midY() - y / 2};
  }
  auto panel = std::make_shared<AlertWindow>(frame, WindowStyleMask::borderless, BackingStoreType::buffered, false);
  panel->level = WindowLevel::modalPanel;
  panel->setContentView(content);
  panel->alertStyle = alertStyle;
  panel->messageText = messageText;
  panel->informativeText = informativeText;
  panel->buttonTitles = titles;
  panel->accessoryView = accessoryView;
  panel->initialFirstResponder = initialFirstResponder;
  // The accessory may itself be a Button; leaving it out keeps buttonViews in step with
  // buttonTitles.
  for (const auto& view : content->subviews())
    if (std::dynamic_pointer_cast<Button>(view) && view != accessoryView) panel->buttonViews.push_back(view);
  return panel;
}

void Alert::beginSheetModalForWindow(const std::shared_ptr<Window>& window, std::function<void(int)> completion) {
  if (!window || !window->isVisible()) {
    const int response = runModal();
    if (completion) completion(response);
    return;
  }
  auto sheet = std::static_pointer_cast<AlertWindow>(makeWindow());
  auto target = std::make_shared<SheetButtonTarget>(sheet);
  for (const auto& view : sheet->buttonViews) {
    auto button = std::static_pointer_cast<Button>(view);
    button->target = target;
    button->action = SheetButtonTarget::kAction;
  }
  sheet->buttonTarget = target;
  // Captures the completion but not the alert, which may be gone by the time the sheet ends.
  window->beginSheet(sheet, [completion = std::move(completion)](long response) {
    if (completion) completion(static_cast<int>(response));
  });
}

int Alert::runModal() {
  // Looked up before the alert's window takes key status, so that it can be given back at the end.
  std::shared_ptr<Window> previousKey;
  for (const auto& shown : Window::orderedWindows())
    if (shown->isKeyWindow()) previousKey = shown;
  window_ = makeWindow();
  window_->orderFront();
  window_->makeKeyWindow();
  int index = 0;
  if (auto b = backend()) index = b->answerAlert(*this);
  // A negative index, or one past the added buttons, counts as the first button.
  if (index < 0 || (buttons_.size() > 0 && static_cast<std::size_t>(index) >= buttons_.size())) index = 0;
  // Work due while the alert is up runs in the modal-panel mode before the answer comes back.
  auto& loop = core::RunLoop::main();
  // The condition answers true from its first call on; the flag keeps later calls from settling
  // the loop again.
  bool settled = false;
  loop.run(core::RunLoopMode::ModalPanel, [&] {
    if (settled) return true;
    loop.settle();
    settled = true;
    return true;
  });
  window_->close();
  // The accessory stays the caller's to read.
  if (accessoryView) accessoryView->removeFromSuperview();
  window_.reset();
  if (previousKey && previousKey->isVisible()) previousKey->makeKeyWindow();
  return firstButtonReturn + index;
}

}  // namespace host::ui

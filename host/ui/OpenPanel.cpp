#include "host/ui/OpenPanel.h"

#include <algorithm>

#include "host/core/RunLoop.h"
#include "host/ui/Backend.h"
#include "host/ui/Control.h"
#include "host/ui/Screen.h"
#include "host/ui/TextField.h"

namespace host::ui {
namespace {

constexpr double kWidth = 480;
constexpr double kHeight = 320;

// The panel's Cancel button.
class PanelButtonTarget : public ActionTarget {
 public:
  explicit PanelButtonTarget(const std::shared_ptr<OpenPanel>& panel) : panel_(panel) {}
  bool respondsToAction(std::string_view action) const override { return action == kAction; }
  void performAction(std::string_view, const std::shared_ptr<Object>&) override {
    if (auto panel = panel_.lock()) panel->cancel();
  }
  static constexpr const char* kAction = "openPanelCancel:";

 private:
  std::weak_ptr<OpenPanel> panel_;
};

// The panel's content, laid out from its top: the message, then the buttons at the bottom right.
class PanelContentView : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }
};

}  // namespace

OpenPanel::OpenPanel()
    : Panel({{0, 0}, {kWidth, kHeight}}, WindowStyleMask::titled, BackingStoreType::buffered, false) {}

std::shared_ptr<OpenPanel> OpenPanel::openPanel() {
  auto panel = std::make_shared<OpenPanel>();
  panel->setContentView(std::make_shared<PanelContentView>());
  return panel;
}

namespace {

// Fills the panel's content with what it shows now. The file browser itself is the desktop's: the
// choice comes from it (`choose`), never from these views.
void buildContent(OpenPanel& panel, const std::shared_ptr<ActionTarget>& target) {
  auto content = panel.contentView();
  if (!content) return;
  for (const auto& view : std::vector<std::shared_ptr<View>>(content->subviews())) view->removeFromSuperview();
  const double width = kWidth - 40;
  if (!panel.message.empty()) {
    auto text = TextField::wrappingLabelWithString(panel.message);
    text->preferredMaxLayoutWidth = width;
    text->setFrame({{20, 16}, {width, text->intrinsicContentSize().height}});
    content->addSubview(text);
  }
  auto cancel = Button::buttonWithTitle("Cancel", target, PanelButtonTarget::kAction);
  cancel->keyEquivalent = "\x1b";
  auto prompt = Button::buttonWithTitle(panel.prompt, {}, {});
  prompt->keyEquivalent = "\r";
  // Nothing is selected in the panel until the desktop chooses.
  prompt->setEnabled(false);
  const double top = kHeight - 20 - 21;
  const double promptWidth = std::max(80.0, prompt->frame().width());
  const double cancelWidth = std::max(80.0, cancel->frame().width());
  prompt->setFrame({{kWidth - 20 - promptWidth, top}, {promptWidth, 21}});
  cancel->setFrame({{kWidth - 20 - promptWidth - 12 - cancelWidth, top}, {cancelWidth, 21}});
  content->addSubview(cancel);
  content->addSubview(prompt);
}

}  // namespace

long OpenPanel::runModal() {
  auto self = std::static_pointer_cast<OpenPanel>(shared_from_this());
  urls_.clear();
  open_ = true;
  response_.reset();
  buttonTarget_ = std::make_shared<PanelButtonTarget>(self);
  buildContent(*this, buttonTarget_);
  level = WindowLevel::modalPanel;
  center();
  makeKeyAndOrderFront();
  if (auto b = backend()) b->answerOpenPanel(*this);
  // Work due while the panel is up runs in the modal-panel mode before the answer comes back.
  auto& loop = core::RunLoop::main();
  bool settled = false;
  loop.run(core::RunLoopMode::ModalPanel, [&] {
    if (!settled) loop.settle();
    settled = true;
    return true;
  });
  if (open_) cancel();
  orderOut();
  return response_.value_or(ModalResponse::cancel);
}

void OpenPanel::beginSheetModalForWindow(const std::shared_ptr<Window>& window,
                                         std::function<void(long response)> completion) {
  if (!window || !window->isVisible()) {
    const long response = runModal();
    if (completion) completion(response);
    return;
  }
  auto self = std::static_pointer_cast<OpenPanel>(shared_from_this());
  urls_.clear();
  open_ = true;
  response_.reset();
  buttonTarget_ = std::make_shared<PanelButtonTarget>(self);
  buildContent(*this, buttonTarget_);
  window->beginSheet(self, std::move(completion));
  // A window that could not take the sheet leaves the panel closed.
  if (!sheetParent()) open_ = false;
}

void OpenPanel::choose(std::vector<fs::URL> urls) {
  if (!open_) return;
  urls_ = std::move(urls);
  finish(ModalResponse::ok);
}

void OpenPanel::cancel() {
  if (!open_) return;
  urls_.clear();
  finish(ModalResponse::cancel);
}

void OpenPanel::finish(long response) {
  auto self = std::static_pointer_cast<OpenPanel>(shared_from_this());
  open_ = false;
  response_ = response;
  if (auto parent = sheetParent()) parent->endSheet(self, response);
}

}  // namespace host::ui

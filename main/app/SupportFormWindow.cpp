// The support form: an application-modal alert with a short form, posted as one JSON request.
#include "host/coding/Text.h"
#include "host/core/Log.h"
#include "host/ui/Alert.h"
#include "host/ui/Control.h"
#include "host/ui/LayoutConstraint.h"
#include "host/ui/ScrollView.h"
#include "host/ui/StackView.h"
#include "host/ui/TextField.h"
#include "host/ui/TextView.h"
#include "host/workspace/Bundle.h"
#include "host/workspace/Workspace.h"
#include "main/app/AppDelegate.h"
#include "main/app/SupportForm.h"

namespace velmora {
namespace {

using host::ui::LayoutAttribute;
using host::ui::LayoutConstraint;

// The views that openHelpSupport needs once the form is built: accessory is the root handed to the
// alert, and the others sit inside it and are read after the alert closes.
struct SupportFormViews {
  std::shared_ptr<host::ui::View> accessory;
  std::shared_ptr<host::ui::TextField> email;
  std::shared_ptr<host::ui::TextField> subject;
  std::shared_ptr<host::ui::TextView> problem;
  std::shared_ptr<host::ui::Button> includeDetails;
};

std::shared_ptr<host::ui::TextField> editableField() {
  auto field = std::make_shared<host::ui::TextField>();
  // Left on, the field's frame would be turned into constraints of its own, which would conflict
  // with the width set in makeSupportForm.
  field->translatesAutoresizingMaskIntoConstraints = false;
  return field;
}

// Builds from the outside in: a fixed-size root, a vertical stack pinned to its four edges, then
// the controls, and last the constraints that size those controls against the stack.
SupportFormViews makeSupportForm() {
  using namespace host::ui;
  SupportFormViews form;
  form.accessory = std::make_shared<View>(host::gfx::Rect{0, 0, 420, 275});
  auto stack = std::make_shared<StackView>();
  stack->orientation = LayoutOrientation::vertical;
  stack->alignment = StackViewAlignment::leading;
  stack->spacing = 6;
  stack->translatesAutoresizingMaskIntoConstraints = false;
  // A constraint between two views needs them in one hierarchy, so the stack is added before the
  // constraints below are activated. The same holds for the fields, which join the stack before
  // their widths are set.
  form.accessory->addSubview(stack);
  LayoutConstraint::activate({
      LayoutConstraint::make(stack, LayoutAttribute::leading, form.accessory, LayoutAttribute::leading, 0),
      LayoutConstraint::make(stack, LayoutAttribute::trailing, form.accessory, LayoutAttribute::trailing, 0),
      LayoutConstraint::make(stack, LayoutAttribute::top, form.accessory, LayoutAttribute::top, 0),
      LayoutConstraint::make(stack, LayoutAttribute::bottom, form.accessory, LayoutAttribute::bottom, 0),
  });

  form.email = editableField();
  form.subject = editableField();
  auto scroll = std::make_shared<ScrollView>();
  scroll->translatesAutoresizingMaskIntoConstraints = false;
  scroll->hasVerticalScroller = true;
  scroll->autohidesScrollers = true;
  scroll->borderType = BorderType::bezelBorder;
  // Made at the scroll view's size, as the document of a scroll view is.
  form.problem = std::make_shared<TextView>(host::gfx::Rect{0, 0, 420, 115});
  form.problem->font = host::gfx::Font::systemFont(host::gfx::Font::systemFontSize());
  scroll->setDocumentView(form.problem);
  // The checkbox has no target or action: nothing happens on a click, and its state is simply read
  // after Send.
  form.includeDetails = Button::checkboxWithTitle("Include Velmora version and macOS details", {}, "");
  form.includeDetails->state = ControlStateValue::on;

  // The order of these calls is the order on screen, from top to bottom.
  stack->addArrangedSubview(TextField::labelWithString("Your email:"));
  stack->addArrangedSubview(form.email);
  stack->addArrangedSubview(TextField::labelWithString("Subject:"));
  stack->addArrangedSubview(form.subject);
  stack->addArrangedSubview(TextField::labelWithString("Describe the problem:"));
  stack->addArrangedSubview(scroll);
  stack->addArrangedSubview(form.includeDetails);
  // Leading alignment only lines the views up at the left edge and does not stretch them, so each
  // width is tied to the stack's: 420 in a root 420 wide. The scroll view also gets a height of
  // 115, matching the text view it contains.
  LayoutConstraint::activate({
      LayoutConstraint::make(form.email, LayoutAttribute::width, stack, LayoutAttribute::width, 0),
      LayoutConstraint::make(form.subject, LayoutAttribute::width, stack, LayoutAttribute::width, 0),
      LayoutConstraint::make(scroll, LayoutAttribute::width, stack, LayoutAttribute::width, 0),
      LayoutConstraint::make(scroll, LayoutAttribute::height, 115),
  });
  return form;
}

}  // namespace

// Runs the whole exchange: shows the form, waits for a button, then checks the configuration,
// composes the message and sends it. The form's text is not kept after this returns.
void AppDelegate::openHelpSupport() {
  auto form = makeSupportForm();
  host::ui::Alert alert;
  alert.messageText = "Help & Support";
  alert.informativeText = "Tell us what went wrong and send it directly to Velmora support.";
  alert.alertStyle = host::ui::AlertStyle::Informational;
  // The order matters: the first button added is the one runModal reports as firstButtonReturn, so
  // Send has to come before Cancel.
  alert.addButton("Send");
  alert.addButton("Cancel");
  alert.accessoryView = form.accessory;
  // runModal blocks until a button is pressed. Anything but Send leaves here, before the fields
  // are read.
  if (alert.runModal() != host::ui::Alert::firstButtonReturn) return;

  using host::coding::trimmingWhitespaceAndNewlines;
  // The values are given in the order of SupportFormEntry's fields. Because of the trimming, a
  // subject of only spaces becomes empty and is replaced by the default subject in
  // supportRequestBody.
  const SupportFormEntry entry{trimmingWhitespaceAndNewlines(form.email->stringValue),
                               trimmingWhitespaceAndNewlines(form.subject->stringValue),
                               trimmingWhitespaceAndNewlines(form.problem->stringValue),
                               form.includeDetails->state == host::ui::ControlStateValue::on};
  // Looked up at each Send, so a setting changed while the program runs applies to the next
  // message.
  const auto configuration = supportConfiguration(*velmoraDefaults, builtSupportEndpoint(), builtSupportAccessKey());
  if (!configuration) {
    // The log line names the two settings but not their values, which keeps the access key out of
    // the log.
    host::core::Log::write(
        "Velmora support form is not configured: SupportEndpoint must be an https address and SupportAccessKey "
        "must be set; nothing was sent.");
    return;
  }
  auto bundle = host::workspace::Bundle::main();
  // Without a bundle the version is passed as nullopt, and the message then says "Unknown".
  const auto message =
      composeSupportMessage(entry, bundle ? bundle->infoValue("CFBundleShortVersionString") : std::nullopt,
                            host::workspace::operatingSystemVersionString());
  auto body = supportRequestBody(configuration->accessKey, entry, message);
  if (!body) return;
  // The body is moved into the request, so it must not be used after this line. The completion is
  // a free function that needs neither the form nor the delegate, so both may be gone when it
  // runs.
  host::net::send(supportRequest(*configuration, std::move(*body)), supportRequestCompleted);
}

}  // namespace velmora

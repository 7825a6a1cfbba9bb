#ifndef ORVAT_EMBEDDING_METHOD_CALL_H_
#define ORVAT_EMBEDDING_METHOD_CALL_H_

#include <memory>
#include <string>
#include <utility>

#include <embedding/encodable_value.h>

namespace flutter {

// One call on a method channel: the method's name and its arguments.
class MethodCall {
 public:
  // arguments may be null: the call then carries a null value.
  MethodCall(std::string method_name, std::unique_ptr<EncodableValue> arguments)
      : method_name_(std::move(method_name)), arguments_(std::move(arguments)) {}

  MethodCall(const MethodCall&) = delete;
  MethodCall& operator=(const MethodCall&) = delete;

  const std::string& method_name() const { return method_name_; }

  // Null when the call was built without arguments. A decoded call always has
  // them, possibly a null value.
  const EncodableValue* arguments() const { return arguments_.get(); }

 private:
  std::string method_name_;
  std::unique_ptr<EncodableValue> arguments_;
};

}  // namespace flutter

#endif  // ORVAT_EMBEDDING_METHOD_CALL_H_

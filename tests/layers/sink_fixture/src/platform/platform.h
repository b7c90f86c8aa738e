// A sink with three kinds of event, one of them added after the wrappers were written.
namespace platform {
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnKeyDown(int key) = 0;
  virtual void OnQuit() = 0;
  virtual void OnText(const char* utf8) {}
};
}  // namespace platform

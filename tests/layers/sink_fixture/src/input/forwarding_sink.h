/* Relays key and quit events to target_, a borrowed sink that must outlive it. */
class ForwardingSink : public platform::EventSink {
 public:
  void OnKeyDown(int key) override { target_.OnKeyDown(key); }
  void OnQuit() override { target_.OnQuit(); }

 protected:
  platform::EventSink& target_;
};

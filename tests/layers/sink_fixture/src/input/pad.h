/* Key and quit calls go on synchronously and unchanged to a sink bound once, at construction. */
class PadEvents final : public platform::EventSink {
 public:
  void OnKeyDown(int key) override { target_.OnKeyDown(key); }
  void OnQuit() override { target_.OnQuit(); }

 private:
  platform::EventSink& target_;
};

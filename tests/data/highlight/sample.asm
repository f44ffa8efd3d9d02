; entry
start:
    mov ax, 42
    db "hi", 0
